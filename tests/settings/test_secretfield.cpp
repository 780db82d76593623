// Typed passwords leave no copy behind: what the lock and the change-password dialog take from a
// field, and the field itself once they are done with it.

#include "platform/controls.h"
#include "settings/p__s.h"
#include "settings/secretfield.h"
#include "tests/support/guifixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Types as a user would, with a slip corrected, so that the field's history holds both.
void typeWithSlip(QLineEdit &field, const QString &text) {
    for (const QChar c : text + QStringLiteral("xy")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&field, &press);
    }
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Backspace);
}

TEST(SecretField, a_typed_secret_is_the_fields_text_as_utf8) {
    platform::Edit field(nullptr);
    field.setText(QStringLiteral("лес \U0001F332 1"));
    const settings::TypedSecret typed(field);
    EXPECT_EQ(typed.text(), "лес \xF0\x9F\x8C\xB2 1");
}

TEST(SecretField, a_wiped_field_is_empty_and_its_history_cannot_bring_the_text_back) {
    for (const bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "masked" : "plain");
        platform::Edit field(nullptr);
        field.setMasked(masked);
        field.show();
        typeWithSlip(field, QStringLiteral("секрет"));
        ASSERT_EQ(field.text(), QStringLiteral("секрет"));

        settings::wipeField(field);
        EXPECT_TRUE(field.text().isEmpty());
        EXPECT_TRUE(field.displayText().isEmpty());
        EXPECT_FALSE(field.isUndoAvailable());
        field.undo();
        field.redo();
        EXPECT_TRUE(field.text().isEmpty());
    }
}

TEST(SecretField, a_text_that_owns_its_buffer_is_overwritten_in_place) {
    QString text = QStringLiteral("секретный пароль");
    text.chop(6); // what was cut off stays in the buffer
    const QChar *buffer = text.constData();
    const auto capacity = text.capacity();
    settings::wipeText(text);
    EXPECT_TRUE(text.isEmpty());
    ASSERT_EQ(text.constData(), buffer);
    for (qsizetype i = 0; i < capacity; ++i)
        EXPECT_EQ(buffer[i], QChar(0)) << i;
}

TEST(SecretField, the_change_password_dialog_wipes_its_field_when_it_becomes_active_again) {
    Tp__s dialog;
    dialog.show();
    typeWithSlip(*dialog.Edit1, QStringLiteral("новый"));
    dialog.FormActivate();
    EXPECT_TRUE(dialog.Edit1->text().isEmpty());
    dialog.Edit1->undo();
    EXPECT_TRUE(dialog.Edit1->text().isEmpty());
}

} // namespace
