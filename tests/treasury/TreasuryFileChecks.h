#pragma once

// What the tests of the Treasury files read back: a written file's bytes and
// the texts of an element, from a file that must parse as XML.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

namespace treasurytest {

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

/// The texts of every `element` of the file, in file order, its bytes parsed
/// as the file declares them (no codec of the test's choosing).
inline QStringList elementTexts(const QByteArray& bytes, const QString& element)
{
    QXmlStreamReader xml(bytes);
    QStringList out;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == element)
            out << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

} // namespace treasurytest
