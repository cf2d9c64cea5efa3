// Precompiled for the libraries that use Qt Core only: the Qt headers that
// most of their sources include (not the whole module, which would make every
// compile read a far larger file).
#pragma once

#include "StdPch.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
