/*
 * Rewrites an XML part by pulling tokens from a reader and pushing them to a writer that appends
 * to a byte array. The caller advances `r` and for each token either calls copy() or writes
 * something else to `w`; the result gathers in `out`. Errors of `r` are not looked at here, so the
 * caller checks them before using `out`.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace office::detail {

/// Copies an XML part event by event, letting the caller replace or add
/// elements. Namespace processing is off, so prefixes and namespace
/// declarations pass through as they are written.
class XmlCopier {
public:
    // Namespace processing has to be switched off before the first token is read.
    explicit XmlCopier(const QByteArray& in) : r(in), w(&out)
    {
        r.setNamespaceProcessing(false);
    }

    QXmlStreamReader r;
    // Declared before `w`, which is constructed with its address; members are initialised in this
    // order.
    QByteArray out;
    QXmlStreamWriter w;

    /// Copies the current token.
    void copy()
    {
        switch (r.tokenType()) {
        case QXmlStreamReader::StartDocument:
            // A part without an XML declaration reports an empty version, so it is written as 1.0.
            w.writeStartDocument(r.documentVersion().isEmpty() ? QStringLiteral("1.0")
                                                               : r.documentVersion().toString(),
                                 r.isStandaloneDocument());
            break;
        case QXmlStreamReader::EndDocument:
            w.writeEndDocument();
            break;
        case QXmlStreamReader::StartElement:
            startElement(r.qualifiedName().toString(), r.attributes());
            break;
        case QXmlStreamReader::EndElement:
            // The writer closes whichever element it opened last, so a caller that replaces or
            // skips a start tag must treat its end tag the same way.
            w.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (r.isCDATA())
                w.writeCDATA(r.text().toString());
            else
                w.writeCharacters(r.text().toString());
            break;
        case QXmlStreamReader::Comment:
            w.writeComment(r.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            w.writeProcessingInstruction(r.processingInstructionTarget().toString(),
                                         r.processingInstructionData().toString());
            break;
        default:
            break;
        }
    }

    // Opens an element and leaves it open. The attributes may be an edited copy, but the namespace
    // declarations come from `r`, which must still be on the start tag concerned.
    void startElement(const QString& name, const QXmlStreamAttributes& attributes)
    {
        w.writeStartElement(name);
        for (const auto& d : r.namespaceDeclarations()) {
            const QString n = d.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + d.prefix().toString();
            // A declaration already among the attributes is left to the loop below; written twice,
            // the XML would not be well formed.
            if (!attributes.hasAttribute(n))
                w.writeAttribute(n, d.namespaceUri().toString());
        }
        for (const auto& a : attributes)
            w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
    }

    // Matches whatever the prefix: "row" accepts `row` and `x:row` but not `xrow`, because the
    // colon is part of the compared ending.
    bool is(QLatin1String local) const
    {
        const auto q = r.qualifiedName();
        return q == local || q.endsWith(QLatin1String(":") + local);
    }
};

} // namespace office::detail
