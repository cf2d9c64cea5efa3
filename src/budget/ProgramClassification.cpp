/*
 * Keeps the four classification codes of a row consistent through change handlers on its fields.
 * FollowClassificationChain hooks the opening of a dataset, InstallClassificationChain then puts a
 * ChainRule on each field it finds, and a changed field leads through onLevelChange to
 * ApplyClassificationChain, which decides on plain values what is emptied. The rules of one
 * dataset share a ChainState, whose flag keeps the clearing from setting off further rules. The
 * table of datasets supplies the field names, which differ from one dataset to another.
 */
#include "budget/ProgramClassification.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace budget {

const std::vector<ClassifiedDataset>& ClassifiedDatasets()
{
    static const std::vector<ClassifiedDataset> rows = {
        {u"MyFinStavke"_s, {u"strProgram_Sifra"_s, u"FK"_s, u"PASifra"_s, u"SP"_s}},
        {u"MyPrilogStavke"_s, {u"strProgram_Sifra"_s, u"FK"_s, u"PASifra"_s, u"SP"_s}},
        {u"MyPrilogStavke5"_s, {u"strProgram_Sifra"_s, u"FK"_s, u"PASifra"_s, u"SP"_s}},
        {u"UgovoriStavkeTable"_s, {u"strProgram_Sifra"_s, u"strFK"_s, u"strPASifra"_s, u"SP"_s}},
        {u"UgovoriStavkeTable_LookUp"_s, {u"strProgram_Sifra"_s, u"strFK"_s, u"strPASifra"_s, u"SP"_s}},
        {u"UgVrste"_s,
         {u"strUgVrste_ProgramSifra"_s, u"strUgVrste_FKSifra"_s, u"strPASifra"_s, u"strUgVrste_SPSifra"_s}},
        {u"tabPlateKonf"_s,
         {u"strUgVrste_ProgramSifra"_s, u"strUgVrste_FKSifra"_s, u"strPASifra"_s, u"strUgVrste_SPSifra"_s}},
        {u"tabStimulacijaKonf"_s,
         {u"strUgVrste_ProgramSifra"_s, u"strUgVrste_FKSifra"_s, u"strPASifra"_s, u"strUgVrste_SPSifra"_s}},
        {u"tabZPZbirni_Konfig"_s, {u"strProgram_Sifra"_s, u"strFK_Sifra"_s, u"PASifra"_s, u"strSP_Sifra"_s}},
    };
    return rows;
}

// Case does not matter in the name: "ugvrste" finds the row of UgVrste. The caller gets a copy of
// the field names.
std::optional<ClassificationFields> ClassificationFieldsOf(const QString& dataset)
{
    for (const ClassifiedDataset& d : ClassifiedDatasets())
        if (d.dataset.compare(dataset, Qt::CaseInsensitive) == 0)
            return d.fields;
    return std::nullopt;
}

// Only the level counts, not the new value, so emptying a program clears the codes below it just
// as choosing one does.
void ApplyClassificationChain(ClassificationLevel changed, ClassificationValues& values)
{
    switch (changed) {
    case ClassificationLevel::Program:
        values.fk.clear();
        values.activity.clear();
        values.project.clear();
        return;
    case ClassificationLevel::FunctionalClass:
        values.activity.clear();
        values.project.clear();
        return;
    case ClassificationLevel::Activity:
        values.project.clear();
        return;
    case ClassificationLevel::Project:
        values.activity.clear();
        return;
    }
}

namespace {

/// The rules of one dataset's fields share one switch: a field cleared by
/// the activity-project exclusion does not run its own rule.
struct ChainState {
    ClassificationFields fields;
    // True while onLevelChange clears fields; a rule that holds this state then returns at once.
    bool quiet = false;
};

void clearField(db::Dataset& ds, const QString& name)
{
    // A field the dataset lacks is skipped, and one that is already empty is not set again.
    if (db::Field* f = ds.findField(name); f && !f->asString().isEmpty())
        f->setValue(QStringLiteral(""));
}

QString valueOf(db::Dataset& ds, const QString& name)
{
    const db::Field* f = ds.findField(name);
    return f ? f->asString() : QString();
}

// The chain applied to the row: the codes it empties are cleared with the
// rules switched off, so that clearing one code does not clear another that
// was just set.
void onLevelChange(db::Dataset& ds, ChainState& s, ClassificationLevel level)
{
    if (s.quiet)
        return;
    const ClassificationFields& f = s.fields;
    ClassificationValues v{valueOf(ds, f.program), valueOf(ds, f.fk), valueOf(ds, f.activity), valueOf(ds, f.project)};
    ApplyClassificationChain(level, v);
    // Without the flag a new activity would clear the project, and the project's own rule would
    // then clear the activity just entered.
    s.quiet = true;
    // The destructor switches the rules on again on every way out, also when setting a field
    // throws.
    struct Loud {
        ChainState& s;
        ~Loud() { s.quiet = false; }
    } loud{s};
    // The program is not in this list because no level clears it.
    for (const auto& [name, value] : {std::pair{f.fk, v.fk}, std::pair{f.activity, v.activity},
                                      std::pair{f.project, v.project}})
        if (value.isEmpty())
            clearField(ds, name);
}

} // namespace

namespace {

/// The change rule of one classification field, after the handler the field
/// had before. A named type, so that a second installation on the same field
/// (fields survive a reopen) can see that the rule is there already.
struct ChainRule {
    std::function<void(db::Field&)> previous;
    std::shared_ptr<ChainState> state;
    db::Dataset* owner;
    ClassificationLevel level;

    void operator()(db::Field& x) const
    {
        // The earlier handler goes first, so onLevelChange reads the row with whatever that
        // handler changed in it.
        if (previous)
            previous(x);
        onLevelChange(*owner, *state, level);
    }
};

} // namespace

void InstallClassificationChain(db::Dataset& ds, const ClassificationFields& fields)
{
    auto state = std::make_shared<ChainState>();
    state->fields = fields;
    const std::pair<QString, ClassificationLevel> levels[] = {
        {fields.program, ClassificationLevel::Program},
        {fields.fk, ClassificationLevel::FunctionalClass},
        {fields.activity, ClassificationLevel::Activity},
        {fields.project, ClassificationLevel::Project},
    };
    for (const auto& [name, level] : levels) {
        db::Field* f = ds.findField(name);
        if (!f)
            continue;
        // A rule that is already there only gets the new state; wrapping it again would run the
        // chain twice for one change. All the fields must hold the same state, or the flag set by
        // one rule would not silence the others.
        if (ChainRule* rule = f->onChange.target<ChainRule>()) {
            rule->state = state;
            continue;
        }
        f->onChange = ChainRule{f->onChange, state, &ds, level};
    }
}

void FollowClassificationChain(db::Dataset& ds, const ClassificationFields& fields)
{
    auto previous = ds.afterOpen;
    ds.afterOpen = [previous, fields](db::Dataset& d) {
        if (previous)
            previous(d);
        InstallClassificationChain(d, fields);
    };
    // For a dataset that is already open the hook comes too late, so its fields get the rules
    // here.
    if (ds.active())
        InstallClassificationChain(ds, fields);
}

bool HasActivityOrProject(const QString& activity, const QString& project)
{
    // Two filled codes give false != false and two empty ones true != true, so both cases answer
    // false.
    return activity.isEmpty() != project.isEmpty();
}

QString ActivityOrProjectRefusal()
{
    return kActivityOrProject + u".\r\nOperacija otkazana."_s;
}

} // namespace budget
