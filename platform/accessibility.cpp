/*
 * Hooks a factory into Qt's accessibility layer that answers for Form objects with a window or
 * dialog role and returns null for others, leaving them to Qt's remaining factories.
 */
#include "platform/accessibility.h"

#include "platform/form.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace platform {
namespace {

class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(Form *form)
        : QAccessibleWidget(form, QAccessible::Window) {}

    // The form is asked at each query, so a later change of dialogRole() is followed.
    QAccessible::Role role() const override {
        return static_cast<const Form *>(object())->dialogRole() ? QAccessible::Dialog
                                                                 : QAccessible::Window;
    }
};

QAccessibleInterface *accessibleFor(const QString &, QObject *object) {
    if (auto *form = qobject_cast<Form *>(object))
        return new FormAccessible(form);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces() {
    // The initializer of the static runs on the first call alone; repeated calls install nothing
    // more.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}

} // namespace platform
