#pragma once

#include <QString>

#include <stdexcept>

namespace office {

/// An error of the office layer: a workbook that cannot be read or written.
/// The message names the file and says what is wrong with it.
class OfficeError : public std::runtime_error {
public:
    enum class Kind {
        Missing,      ///< the file does not exist or cannot be opened
        Empty,        ///< the file has no bytes
        Malformed,    ///< not a workbook, or a damaged one
        Unsupported,  ///< a workbook this layer cannot read (encrypted, ...)
        NoSheet,      ///< the named sheet is not in the workbook
        BadAddress,   ///< a cell address such as "B7" that cannot be parsed
        WriteFailed,  ///< the new file could not be written
        TooLarge,     ///< a part or a used range beyond what the program reads
        Unstorable,   ///< a cell holds a character that code page 1250 cannot store
        Refused,      ///< a value its column cannot hold (too long, too many digits)
    };

    OfficeError(Kind kind, const QString& message, const QString& fileName = {});

    Kind kind() const { return kind_; }
    QString message() const { return message_; }
    QString fileName() const { return fileName_; }

private:
    Kind kind_;
    QString message_;
    QString fileName_;
};

} // namespace office
