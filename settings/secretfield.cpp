#include "settings/secretfield.h"

#include "platform/core/wipe.h"

#include <QByteArray>

namespace settings {

TypedSecret::TypedSecret(const QLineEdit &field) {
    QByteArray utf8 = field.text().toUtf8();
    m_text.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    platform::wipeBytes(utf8.data(), static_cast<std::size_t>(utf8.size()));
}

TypedSecret::~TypedSecret() {
    platform::wipe(m_text);
}

void wipeText(QString &text) {
    if (text.isDetached())
        platform::wipeBytes(text.data(), sizeof(QChar) * static_cast<std::size_t>(text.capacity()));
    text.truncate(0);
}

void wipeField(QLineEdit &field) {
    // Shared references to the field's own buffers: once the field lets go of them, these are
    // their only holders and are overwritten in place.
    QString text = field.text();
    QString shown = field.displayText();
    const auto typed = text.size();
    // Setting a text drops the undo history, whose entries stay in its storage until later edits
    // overwrite them: a filler at least as long as what was typed does that at once.
    field.setText(QString());
    field.insert(QString(2 * typed + 16, QLatin1Char('*')));
    field.setText(QString());
    wipeText(text);
    wipeText(shown);
}

} // namespace settings
