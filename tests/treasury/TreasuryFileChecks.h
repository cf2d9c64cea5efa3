#pragma once

// What the tests of the Treasury files read back: a written file's bytes and
// the texts of an element, from a file that must parse as XML.

#include "platform/core/Cp1250.h"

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

/// The texts of every `element` of the code page 1250 file, in file order.
inline QStringList elementTexts(const QByteArray& bytes, const QString& element)
{
    QXmlStreamReader xml(core::fromCp1250(bytes));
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
