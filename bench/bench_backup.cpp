// Backup and restore of a year of many posting lines, beside the server's own
// tools: the program's backup against `mariadb-dump --single-transaction`,
// its restore against `mariadb < dump.sql`. Each runs once, in a process of
// its own started afresh under `/usr/bin/time -v` (the program's work by
// this benchmark run again as a driver: `--driver backup|restore DIR`), so
// that its peak memory is its own; time is wall time.
//
// BRENVIK_BENCH_ROWS sets the number of rows (1,000,000 by default: 950,000
// posting lines and 50,000 headers). After each restore every table of the
// year must hold as many rows as before the backups, with the same sum of
// their CRC-32 over every stored column, else the run fails.

#include "BenchDb.h"
#include "WithoutKeptTables.h"
#include "ServerTools.h"
#include "TableState.h"

#include "admin/Backup.h"
#include "admin/Restore.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>



namespace {

using bench::Run;

struct Env {
    bench::World world;
    QTemporaryDir dir;
    qint64 rows = 0;
    QString optionFile;
    QString programFile;
    QString dumpFile;

    Env()
    {
        rows = bench::benchRows(1000000);
        bench::createFirmYear(world, {});
        db::Connection& a = world.admin();
        const qint64 heads = std::max<qint64>(1, rows / 20);
        const qint64 lines = rows - heads;
        // The lines loaded without the kept tables' triggers, as a DBA loads a
        // year, and the year counted once they are in, as a start counts it.
        bench::withoutKeptTables(a, QStringLiteral("Kor1God2024"), [&] {
            a.exec(QStringLiteral(
                       "insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, "
                       "DatumValute, Opis, dug, potrazuje, Godina, Kor, God) select 'Glavna knjiga', seq, seq, "
                       "concat('NAL-', seq mod 97), date'2024-01-01' + interval (seq mod 366) day, "
                       "date'2024-01-15' + interval (seq mod 366) day, concat('Nalog za knjiženje br. ', seq, "
                       "' \\'Šumadija\\' č ć'), (seq * 37 mod 100000) / 100, (seq * 53 mod 100000) / 100, 2024, 1, "
                       "2024 from seq_1_to_")
                   + QString::number(heads));
            a.exec(QStringLiteral(
                       "insert into Kor1God2024.finstavke (RecGla, SifraKonta, SifraPartnera, VrstaStavke, Potrazivanje, "
                       "Dug, Opis, Kurs, SifraKorisnika, Kor, God, sifraDir, FK, EK, PEK, IzF, DatumValute, PIF, "
                       "konto4) select 1 + seq mod ")
                   + QString::number(heads)
                   + QStringLiteral(", concat('4', lpad(seq mod 999999, 5, '0')), lpad(seq mod 5000, 5, '0'), "
                                    "if(seq mod 2, 'D', 'P'), (seq * 7919 mod 10000000) / 1000, "
                                    "(seq * 104729 mod 10000000) / 1000, concat('Stavka ', seq, ' plaćanje \"đak\"'), "
                                    "1 + (seq mod 1000) / 1000000, 'admin', 1, 2024, '12345', '0912', '4111', '411111', "
                                    "'01', date'2024-01-01' + interval (seq mod 366) day, '99999', '4111' "
                                    "from seq_1_to_")
                   + QString::number(lines));
        });
        a.exec(QStringLiteral("analyze table Kor1God2024.finglava, Kor1God2024.finstavke"));

        optionFile = bench::writeClientOptions(dir.filePath(QStringLiteral("client.cnf")));
        dumpFile = dir.filePath(QStringLiteral("dump.sql"));
        backedUp = checksums();
    }

    /// Every table of the year with its rows' count and the sum of their
    /// CRC-32 over every stored column (bench::tableChecksums). The server's
    /// CHECKSUM TABLE takes in the invisible virtual columns of the request
    /// headers as it computes them on reading, and gave other values for them
    /// after a restore whose every row was equal.
    QStringList checksums()
    {
        db::Connection& a = world.admin();
        a.exec(QStringLiteral("use Kor1God2024"));
        QStringList out;
        for (const auto& row : a.query(QStringLiteral("select table_name from information_schema.tables where "
                                                      "table_schema='Kor1God2024' and table_type='BASE TABLE' "
                                                      "order by table_name"))
                                   .rows) {
            const QString table = row[0].toString();
            out << table.toLower() + u'=' + bench::tableChecksums(a, {table});
        }
        return out;
    }

    /// The year's tables as they were backed up: QStringList of "table=checksum".
    QStringList backedUp;

    void dropYear() { world.drop(QStringLiteral("Kor1God2024")); }
};

Env* env = nullptr;

/// The program's backup of the year, named as the program names it: a
/// restore takes from a year's file that year only.
const QString kProgramFile = QStringLiteral("bck150324_1Kor1God2024.sql");

void report(benchmark::State& state, const Run& r, const QString& file)
{
    state.SetIterationTime(r.seconds);
    state.counters["peak_MB"] = r.peakMB;
    if (!file.isEmpty())
        state.counters["file_MB"] = static_cast<double>(QFileInfo(file).size()) / (1024.0 * 1024.0);
    state.counters["rows"] = static_cast<double>(env->rows);
    if (!r.ok)
        state.SkipWithError("the run failed");
}

void BM_ProgramBackup(benchmark::State& state)
{
    for (auto _ : state) {
        const Run r = bench::measured(bench::selfProgram(),
                                      {QStringLiteral("--driver"), QStringLiteral("backup"), env->dir.path()});
        env->programFile = env->dir.filePath(kProgramFile);
        report(state, r, env->programFile);
    }
}

void BM_MariadbDump(benchmark::State& state)
{
    for (auto _ : state) {
        const Run r = bench::measured(QStringLiteral("/usr/bin/mariadb-dump"),
                                      {env->optionFile, QStringLiteral("--single-transaction"),
                                       QStringLiteral("--databases"), QStringLiteral("Kor1God2024")},
                                      {}, env->dumpFile);
        report(state, r, env->dumpFile);
    }
}

void BM_ProgramRestore(benchmark::State& state)
{
    for (auto _ : state) {
        env->dropYear();
        const Run r = bench::measured(bench::selfProgram(),
                                      {QStringLiteral("--driver"), QStringLiteral("restore"), env->dir.path()});
        report(state, r, {});
        if (!bench::sameState(QStringLiteral("restored year"), env->backedUp, env->checksums()))
            state.SkipWithError("the restored tables differ from those backed up");
    }
}

void BM_MariadbClientRestore(benchmark::State& state)
{
    for (auto _ : state) {
        env->dropYear();
        const Run r = bench::measured(QStringLiteral("/usr/bin/mariadb"), {env->optionFile}, env->dumpFile);
        report(state, r, {});
        if (!bench::sameState(QStringLiteral("restored year"), env->backedUp, env->checksums()))
            state.SkipWithError("the restored tables differ from those backed up");
    }
}

/// A year's backup file of `bytes` whose one INSERT statement is as long as
/// the file (the bytes of its text are zeros, so that the file costs no disk).
QString writeLongStatementFile(const QString& folder, qint64 bytes)
{
    const QString path = QDir(folder).filePath(kProgramFile);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QByteArray head = admin::BackupSqlDump::kFirstLine + "\r\n";
    for (const QByteArray& setting : admin::BackupSqlDump::kSessionSettings)
        head += setting + ";\r\n";
    head += "CREATE DATABASE Kor1God2024;\r\nINSERT INTO Kor1God2024.`konta`(`naziv`) values ('";
    f.write(head);
    f.close();
    if (!f.resize(bytes) || !f.open(QIODevice::Append))
        return {};
    f.write("');\r\n" + admin::BackupSqlDump::kLastLine + "\r\n");
    return path;
}

/// A statement of 2 GB in a year's file is refused as the restore reads it:
/// in the memory of the longest statement a backup holds, not of the
/// statement. The memory is checked here and the run fails above it; the
/// time is reported beside it (a busy machine must not fail a sound build).
void BM_LongStatementRefused(benchmark::State& state)
{
    const QString folder = env->dir.filePath(QStringLiteral("long"));
    QDir().mkpath(folder);
    const QString file = writeLongStatementFile(folder, qint64(2) << 30);
    if (file.isEmpty()) {
        state.SkipWithError("the file of a long statement could not be written");
        return;
    }
    for (auto _ : state) {
        const Run r
            = bench::measured(bench::selfProgram(), {QStringLiteral("--driver"), QStringLiteral("refuse"), folder});
        report(state, r, file);
        if (r.peakMB > 100.0) {
            const QByteArray why = QStringLiteral("refused in %1 s with a peak of %2 MB (at most 100 MB)")
                                       .arg(r.seconds, 0, 'f', 2)
                                       .arg(r.peakMB, 0, 'f', 0)
                                       .toUtf8();
            state.SkipWithError(why.constData());
        }
    }
    QFile::remove(file);
}

/// The program's part of a run, in a process of its own: "backup DIR" writes
/// DIR/<kProgramFile>, "restore DIR" reads it back into the server, "refuse DIR"
/// restores the file of a long statement in DIR and succeeds when the
/// restore refuses it for its length.
int driver(const QString& work, const QString& dir)
{
    try {
        if (work == QStringLiteral("backup")) {
            admin::BackupSqlDump dump(bench::serverParams());
            const QString path = dump.backup(dir, QDate(2024, 3, 15), 1, 2024, false);
            const QString target = QDir(dir).filePath(kProgramFile);
            if (path == target)
                return 0;
            QFile::remove(target);
            return QFile::rename(path, target) ? 0 : 1;
        }
        if (work == QStringLiteral("restore")) {
            admin::BackupRestore restore(bench::serverParams());
            restore.restore(QDir(dir).filePath(kProgramFile));
            return 0;
        }
        if (work == QStringLiteral("refuse")) {
            admin::BackupRestore restore(bench::serverParams());
            try {
                restore.restore(QDir(dir).filePath(kProgramFile));
            } catch (const admin::RestoreFailed& e) {
                std::fprintf(stderr, "%s\n", e.what());
                return e.message().contains(QStringLiteral("dužu od")) ? 0 : 1;
            }
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}

// In this order: the backups first, then each restore of its own file.
BENCHMARK(BM_ProgramBackup)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_MariadbDump)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ProgramRestore)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_MariadbClientRestore)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LongStatementRefused)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--driver")
        return driver(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    return bench::runBenchmarks(argc, argv, env);
}
