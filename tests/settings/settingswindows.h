#pragma once

// What the suites of the password lock and the settings dialogs share: the store read and written
// behind the windows' backs, typing, the windows that were opened, refused writes, and the
// fixture with a lock of its own over a temporary store.

#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "settings/dialogparts.h"
#include "settings/nact.h"
#include "settings/nekran.h"
#include "settings/p__s.h"
#include "settings/pasoform.h"
#include "settings/store/settings.h"
#include "tests/support/guifixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace settingswindows {

using testsupport::settle;
using testsupport::whenShown;

inline const std::string kFallback = ZELMAR_FALLBACK_PASSWORD;
inline const QString kInitial = QStringLiteral(ZELMAR_INITIAL_PASSWORD); // what the store seeds
inline constexpr const char *kKey = "\\SOFTWARE\\ZELMAR_S\\INF";

inline std::int32_t storedInteger(const std::string &name) {
    platform::Registry registry(platform::RegistryAccess::Read);
    registry.setRootKey(platform::Hive::LocalMachine);
    EXPECT_TRUE(registry.openKey(kKey, false));
    return registry.readInteger(name);
}

inline std::string storedText(const std::string &name) {
    platform::Registry registry(platform::RegistryAccess::Read);
    registry.setRootKey(platform::Hive::LocalMachine);
    EXPECT_TRUE(registry.openKey(kKey, false));
    return registry.readString(name);
}

inline void storeRaw(std::int32_t pech, std::int32_t nolekran) {
    platform::Registry registry;
    registry.setRootKey(platform::Hive::LocalMachine);
    ASSERT_TRUE(registry.openKey(kKey, true));
    registry.writeInteger("PECH", pech);
    registry.writeInteger("nolekran", nolekran);
}

// Key presses with text, as typing does; QTest's key clicks cannot carry Cyrillic letters.
inline void typeInto(QWidget *widget, const QString &text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The windows other than the lock that were shown, by class, each closed again at once; the
// pointers go null when the lock destroys the window.
class OpenedWindows : public QObject {
public:
    OpenedWindows() { qApp->installEventFilter(this); }
    ~OpenedWindows() override { qApp->removeEventFilter(this); }

    std::vector<std::string> classes;
    std::vector<QPointer<platform::Form>> windows;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *form = qobject_cast<platform::Form *>(watched);
        if (event->type() == QEvent::Show && form && !qobject_cast<TPasOFORM *>(form)) {
            classes.emplace_back(form->metaObject()->className());
            windows.emplace_back(form);
            QTimer::singleShot(0, form, [form] { form->closeForm(); });
        }
        return false;
    }
};

// The store takes a lock file beside its file for every change. A lock path that leads nowhere
// makes a change fail after its key has been opened, while reads go on.
class RefusedWrites {
public:
    explicit RefusedWrites(const testsupport::TempRegistry &registry)
        : m_lock(registry.path() + ".lock") {
        ::unlink(m_lock.c_str());
        const std::string nowhere = registry.folder() + "/absent/lock";
        EXPECT_EQ(::symlink(nowhere.c_str(), m_lock.c_str()), 0);
    }
    ~RefusedWrites() { ::unlink(m_lock.c_str()); }

private:
    std::string m_lock;
};

class SettingsWindows : public ::testing::Test {
protected:
    void SetUp() override {
        settings::resetSettingsForTests();
        platform::randomGenerator().setSeed(0);
        testsupport::errors().clear();
        m_lock = std::make_unique<TPasOFORM>();
        PasOFORM = m_lock.get();
    }

    void TearDown() override {
        PasOFORM = nullptr;
        m_lock.reset();
        settings::resetSettingsForTests();
    }

    // One attempt at the lock in front of the print settings dialog, with what `inLock` does
    // once the password dialog is up; returns the text WORK hands back.
    std::string attempt(const std::string &password, std::function<void(TPasOFORM *)> inLock) {
        std::string variable = password;
        whenShown<TPasOFORM>([inLock](TPasOFORM *f) {
            settle();
            inLock(f);
        });
        PasOFORM->WORK(platform::formClassOf<TNactForm>(), variable);
        return variable;
    }

    // What a write says while RefusedWrites is in place.
    std::string refusedMessage() const {
        return m_registry.path() +
               ".lock: the lock file is not a private file of this user, so the settings are not "
               "written";
    }

    testsupport::TempRegistry m_registry;
    std::unique_ptr<TPasOFORM> m_lock;
};

} // namespace settingswindows
