/*
 * Keeps one constant table of the request kinds, finds entries by number or by dataset name, and
 * formats request numbers. The table is a function-local static built on first use, so the
 * references and pointers handed out stay valid while the program runs.
 */
#include "requests/data/RequestKinds.h"

#include <array>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// Kind() finds a row by its position, so the rows must stay in number order without gaps. Kinds 4
// to 8 have an empty split table name.
const std::array<RequestKind, 8>& kinds()
{
    // number, short code, header, line and split tables, header, line, total
    // and invalid-lines datasets, line limit
    static const std::array<RequestKind, 8> all = {{
        {1, u"BPO"_s, u"priloggla1"_s, u"prilogstavke1"_s, u"prilogveza1"_s, u"MyPrilogGla1"_s, u"MyPrilogStavke1"_s,
         u"MyPrilog1Sum"_s, u"MyPrilogStavke1Val"_s, 99},
        {2, u"SPO"_s, u"priloggla"_s, u"prilogstavke"_s, u"prilogveza"_s, u"MyPrilogGla"_s, u"MyPrilogStavke"_s,
         u"MyPrilogSum"_s, u"MyPrilogStavkeVal"_s, 99},
        {3, u"TS"_s, u"priloggla3"_s, u"prilogstavke3"_s, u"prilogveza3"_s, u"MyPrilogGla3"_s, u"MyPrilogStavke3"_s,
         u"MyPrilogSum3"_s, u"MyPrilogStavkeVal3"_s, 0},
        {4, u"OP"_s, u"priloggla4"_s, u"prilogstavke4"_s, {}, u"MyPrilogGla4"_s, u"MyPrilogStavke4"_s,
         u"MyPrilogSum4"_s, u"myPrilogStavkeval4"_s, 15},
        {5, u"PO"_s, u"priloggla5"_s, u"prilogstavke5"_s, {}, u"MyPrilogGla5"_s, u"MyPrilogStavke5"_s,
         u"MyPrilogSum5"_s, u"myPrilogStavkeVal5"_s, 99},
        {6, u"PP"_s, u"priloggla6"_s, u"prilogstavke6"_s, {}, u"MyprilogGla6"_s, u"MyPrilogStavke6"_s,
         u"MyPrilogSum6"_s, u"MyPrilogStavkeVal6"_s, 99},
        {7, u"PA"_s, u"priloggla7"_s, u"prilogstavke7"_s, {}, u"MyPrilogGla7"_s, u"MyPrilogStavke7"_s,
         u"MyPrilogSum7"_s, u"MyPrilogStavkeVal7"_s, 0},
        {8, u"PK"_s, u"priloggla8"_s, u"prilogstavke8"_s, {}, u"MyPrilogGla8"_s, u"MyPrilogStavke8"_s,
         u"myPrilogSum8"_s, u"MyPrilogStavkeVal8"_s, 0},
    }};
    return all;
}

} // namespace

const RequestKind& Kind(int number)
{
    // Checked before the subtraction, since the array's operator[] tests no bounds and 0 would
    // turn into a huge index.
    if (number < 1 || number > 8)
        throw std::out_of_range("no request kind " + std::to_string(number));
    return kinds()[static_cast<size_t>(number - 1)];
}

namespace {

// The member pointer chooses which name column to search. Case is ignored, as the names mix
// capitals (MyprilogGla6); no match gives null.
const RequestKind* kindWith(QString RequestKind::*dataset, const QString& componentName)
{
    for (const RequestKind& k : kinds())
        if ((k.*dataset).compare(componentName, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

} // namespace

const RequestKind* KindOfHeaderDataset(const QString& componentName)
{
    return kindWith(&RequestKind::headerDataset, componentName);
}

const RequestKind* KindOfLineDataset(const QString& componentName)
{
    return kindWith(&RequestKind::lineDataset, componentName);
}

QString RequestNumberText(qint64 number)
{
    // 123 becomes "000123"; a number longer than six digits is kept whole.
    return QString::number(number).rightJustified(6, u'0');
}

QString RequestNumberSuffix(int year)
{
    // Cut from the text rather than computed, so 2005 gives "05" with its zero.
    return QString::number(year).right(2);
}

QString RequestNumberDisplay(const QString& number, const QString& suffix)
{
    return number + u'-' + suffix;
}

} // namespace requests
