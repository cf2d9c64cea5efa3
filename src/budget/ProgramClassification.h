#pragma once

// The program classification of a budget line: program, functional
// classification, then either a program activity or a project. Every
// dataset that carries the four codes keeps them consistent while a user
// edits them: choosing a higher level empties the levels below it, and an
// activity and a project exclude each other.

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Dataset;
}

namespace budget {

/// The names of the four classification fields of one dataset.
struct ClassificationFields {
    QString program;
    QString fk;
    QString activity;
    QString project;
};

/// The datasets of the data module that carry the classification, with their
/// field names (ledger lines, request lines, contract items, contract
/// sub-kinds, pay and bonus configurations, collective-order configurations).
struct ClassifiedDataset {
    QString dataset;
    ClassificationFields fields;
};
const std::vector<ClassifiedDataset>& ClassifiedDatasets();
/// The fields of a dataset of that table by component name; nullopt when it
/// carries none.
std::optional<ClassificationFields> ClassificationFieldsOf(const QString& dataset);

/// Which of the four codes changed.
enum class ClassificationLevel { Program, FunctionalClass, Activity, Project };

/// The four codes of one row. A cleared code is the empty text: the
/// classification columns hold '' for an absent code, so that the budget
/// queries' equality tests match.
struct ClassificationValues {
    QString program;
    QString fk;
    QString activity;
    QString project;
};

/// The chain on plain values: after `changed` took its new value, the codes
/// below it are cleared (a program clears classification, activity and
/// project; a classification clears activity and project; an activity clears
/// the project and a project the activity).
void ApplyClassificationChain(ClassificationLevel changed, ClassificationValues& values);

/// Installs the chain on the four fields of `ds` (call it after every open:
/// fields are made when the dataset opens). Each field's change rule clears
/// the fields below it; while an activity clears its project (and the
/// reverse) the cleared field's own rule is off, so the code just set stays.
/// The rules run on every change through the dataset, also when code sets
/// the field, and not when rows are read. Existing change handlers of the
/// fields still run first.
void InstallClassificationChain(db::Dataset& ds, const ClassificationFields& fields);

/// Wraps `ds`'s AfterOpen so that the chain is installed at every opening.
void FollowClassificationChain(db::Dataset& ds, const ClassificationFields& fields);

/// True when exactly one of activity and project is filled.
bool HasActivityOrProject(const QString& activity, const QString& project);

/// The refusal of a row that has both or neither of activity and project:
/// the dialog's text, and the line editors' text (the same with a period and
/// "Operacija otkazana." on a second line).
inline const QString kActivityOrProject = QStringLiteral(
    "Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili oba polja prazna)");
QString ActivityOrProjectRefusal();

} // namespace budget
