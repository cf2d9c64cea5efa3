#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace core {

/// Code page 1250 (Windows Central European) <-> Unicode.
///
/// The databases store text as code-page-1250 bytes in latin1 columns; the
/// program works in Unicode. These two functions are the only place where
/// the conversion happens (the db layer calls them at its boundary).
///
/// A character that code page 1250 cannot hold is never written as a '?':
/// toCp1250() throws OutsideCodePage naming it. Text that enters the data
/// goes through core::TextForStorage() first, which transliterates Serbian
/// Cyrillic and lets the caller refuse the rest naming the field.
QByteArray toCp1250(const QString& text);

/// For text that is only read by people and never comes back as data (an
/// error log of an import): a character outside the code page becomes '?'.
QByteArray toCp1250Marked(const QString& text);

/// Thrown by toCp1250() for a character that code page 1250 cannot hold.
class OutsideCodePage : public std::runtime_error {
public:
    explicit OutsideCodePage(const QString& character);
    /// The character, as text (a pair of surrogates stays whole).
    const QString& character() const { return character_; }
    /// "Tekst sadrži znak „Ω“ koji ne može da se sačuva ..."
    QString message() const { return message_; }

private:
    QString character_;
    QString message_;
};
QString fromCp1250(const QByteArray& bytes);
QString fromCp1250(const char* data, qsizetype length);

/// A file whose format is code page 1250 but which may come from a program
/// that saves UTF-8 (a spreadsheet's "CSV UTF-8"): bytes that are valid
/// UTF-8 and hold a byte above 127 are read as UTF-8 (a byte order mark
/// dropped), anything else as code page 1250. Serbian text in code page 1250
/// is never valid UTF-8 (a letter such as "č", 0xE8, is not followed by
/// the bytes UTF-8 would need), so neither is read as the other.
QString fromCp1250OrUtf8(const QByteArray& bytes);

/// True when every character of the text exists in code page 1250.
bool fitsCp1250(const QString& text);

} // namespace core
