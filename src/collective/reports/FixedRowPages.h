#pragma once

#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"

namespace collective {

/// Rows of an official form that prints a fixed number of lines a page:
/// the rows of `data` with two more columns, `Rb` (1-based, running over the
/// completing rows too) and `PrintRowValues` (true for the rows of `data`),
/// followed by empty rows up to a multiple of `perPage` (none when the last
/// page is full; one page of empty rows when `data` is empty).
report::MemoryDataSource FixedRows(report::ReportDataSource& data, int perPage);

/// Starts a new page after every `perPage` rows of a FixedRows source.
void BreakEveryRows(report::ReportDefinition& def, int perPage);

/// The running number of a FixedRows row within its page: 1 to `perPage`.
int LineOnPage(const report::ReportContext& context, int perPage);

/// True on the rows that print their values (PrintRowValues).
bool PrintsValues(const report::ReportContext& context);

} // namespace collective
