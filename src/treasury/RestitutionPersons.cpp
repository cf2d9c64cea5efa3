/*
 * Formats restitution items as "$"-terminated person lines for ISIB. IsibPersonsCsv moves the
 * dataset from row to row and IsibPersonLine reads whichever row is current, so the cursor is the
 * state they share. The text stays Unicode until the end and is converted to code page 1250 in one
 * step.
 */
#include "treasury/RestitutionPersons.h"

#include "platform/core/Cp1250.h"
#include "platform/db/Dataset.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace treasury {

QString IsibPersonLine(const QString& directUser, const db::Dataset& item)
{
    const auto text = [&](const QString& name) { return item.field(name).asString(); };
    const QString name = text(u"Ime"_s) + u' ' + text(u"Prezime"_s);
    const db::Field& resident = item.field(u"Rezident"_s);
    const QStringList fields{directUser,
                             name.left(125),
                             text(u"Mesto"_s).left(35),
                             text(u"Adresa"_s).left(35),
                             QString(),
                             text(u"Jmbg"_s).left(13),
                             resident.isNull() ? QString() : QString::number(resident.asBoolean() ? 1 : 0),
                             u"0"_s,
                             text(u"BrojRacunaRsd"_s).remove(u'-').left(18),
                             (name + u' ' + text(u"BankaRsd"_s)).left(35)};
    // "$" ends a field and CR LF a person: a stored value never carries them
    // (nor a tab) into the file, whatever was typed into it.
    static const QRegularExpression separators(u"[$\\r\\n\\t]"_s);
    // Cutting came first and each separator becomes exactly one space, so widths hold. The closing
    // "$" is added after the replacement and therefore survives it.
    QString line;
    for (const QString& f : fields)
        line += QString(f).replace(separators, u" "_s) + u'$';
    return line;
}

QByteArray IsibPersonsCsv(const QString& directUser, db::Dataset& items)
{
    QString text;
    if (items.active()) {
        // The loop moves the cursor to the end, so the place is saved first and restored before
        // the controls are enabled again. An inactive dataset skips all this and yields empty
        // text.
        const db::Dataset::Bookmark place = items.bookmark();
        items.disableControls();
        for (items.first(); !items.eof(); items.next())
            text += IsibPersonLine(directUser, items) + u"\r\n"_s;
        items.gotoBookmark(place);
        items.enableControls();
    }
    return core::toCp1250(text);
}

} // namespace treasury
