#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace treasury {

/// Text of a value as it goes between tags or into a quoted attribute of a
/// Treasury file: "&", "<", ">", '"' and "'" become the predefined entities,
/// so that no stored or typed name can close an element or add one; tab, CR
/// and LF become character references (the element stays on its line and a
/// parser gives the value back unchanged); the other control characters,
/// which XML 1.0 cannot carry at all, become a space. Plain text comes back unchanged.
QString XmlEscaped(const QString& value);

/// The lines of a Treasury XML file, built in file order and written in one
/// step: each line its indentation of spaces and its text, followed by CR LF
/// (the last line too), as the UTF-8 every Treasury file declares, without a
/// byte-order mark: a conforming parser reads the bytes as they are.
///
/// @code
///   treasury::XmlLines out;
///   out.raw(0, "<COMS>");
///   out.element(7, "COM_EXTERNAL_ID", externalId);   // value escaped
///   const int count = out.element(0, "COUNT_COM", {}); // filled at the end
///   out.setElement(count, 0, "COUNT_COM", QString::number(n));
///   file.write(out.bytes());
/// @endcode
class XmlLines {
public:
    /// Appends a line written as it stands after `indent` spaces; returns its index.
    int raw(int indent, const QString& text);
    /// Appends "<name>value</name>" with the value escaped; an empty value
    /// gives "<name></name>", never a self-closing tag. Returns the index.
    int element(int indent, const QString& name, const QString& value);
    /// Appends an empty line.
    void blank();
    /// Replaces line `index` by the element (the count and total lines of a
    /// header, written empty first, keep their place).
    void setElement(int index, int indent, const QString& name, const QString& value);

    const QStringList& lines() const { return lines_; }
    /// The file's bytes: UTF-8, CR LF after every line.
    QByteArray bytes() const;

private:
    static QString elementLine(int indent, const QString& name, const QString& value);
    QStringList lines_;
};

} // namespace treasury
