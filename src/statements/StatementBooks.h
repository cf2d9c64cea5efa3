#pragma once

#include "statements/WorkingStatement.h"

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace statements {

/// What a statement from `books` up to `closing` would miss: when the book
/// (or books) it reads holds no posting line dated up to the closing date
/// while the other book does, the text that says so, names the command that
/// makes the statement from the other book and asks whether to write it
/// anyway; empty otherwise (a statement from both books always reads what
/// there is). Throws db::DbError.
QString EmptyBookQuestion(db::Connection& budzet, const QDate& closing, StatementVariant::Books books);

/// Asks EmptyBookQuestion, when there is one, before anything is written or
/// locked: answers whether the statement is to be made.
bool ConfirmStatementBooks(db::Connection& budzet, const QDate& closing, StatementVariant::Books books);

} // namespace statements
