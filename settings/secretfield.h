#pragma once

// Typed passwords in edit fields. A field holds its text in several places: the text itself, the
// text it shows (a second copy in an unmasked field) and its undo history, one entry per typed
// character. What the lock and the change-password dialog take from a field is wiped when they
// are done with it, and so is the field.

#include <QLineEdit>
#include <QString>

#include <string>

namespace settings {

// The field's text as UTF-8, wiped when this goes; no other copy of it is left behind.
class TypedSecret {
public:
    explicit TypedSecret(const QLineEdit &field);
    ~TypedSecret();
    TypedSecret(const TypedSecret &) = delete;
    TypedSecret &operator=(const TypedSecret &) = delete;

    const std::string &text() const { return m_text; }

private:
    std::string m_text;
};

// Overwrites the text's buffer, all of its capacity, and empties it. A text that shares its
// buffer with another is only emptied: the other holder's copy is the one to wipe.
void wipeText(QString &text);

// Empties the field, overwriting the copies of its text that it holds and its undo history.
void wipeField(QLineEdit &field);

} // namespace settings
