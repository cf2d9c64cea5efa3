#pragma once

#include <QObject>
#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace codelists {

// Currencies (`MyValute`), kinds of rate (`MyVrsKurs`) and exchange rates
// (`MyKursnaLista`), three lists of `sifrarnicistalni`. A rate belongs to
// the kind and the currency current when it was entered. Deleting a
// currency is refused while the chart of accounts uses it (2013); otherwise
// its rates go with it, as the rates of a kind go with the kind.

/// Filters the rates to the current kind and currency (the AfterScroll of
/// MyValute and MyVrsKurs; the compensation forms call it after they
/// position MyValute).
void MyValuteAfterScroll(shell::TPodaciF& podaci);

/// The mode in which the compensation forms pick a rate.
inline const QString kRateIntoCompensation = QStringLiteral("kurs u naknade");

/// What the exchange-rate form `TKursListaF` does, without its widgets: the
/// editor of the rates of the current kind and currency, and a picker that
/// returns one rate. Every prompt goes through the prompt seam.
class KursLista : public QObject {
    Q_OBJECT
public:
    explicit KursLista(shell::TPodaciF& podaci, QObject* parent = nullptr);

    /// The picker's mode, set by the caller ("kurs u naknade").
    QString TransferMode;
    /// Results of "Prenos": the currency code and the rate.
    QString ChosenKey;
    double ChosenAmount1 = 0;
    /// The page shown: 0 "Tabelarni prikaz", 1 "Pojedinacni prikaz".
    int page = 0;
    /// "Prenos" is offered (the picker shows it).
    bool transferVisible = false;

    db::Dataset& rates() const;

    void Novi();     ///< "Novi": a new rate on the single-record page
    void Izmeni();   ///< "Izmeni": edit the current rate
    bool Prihvati(); ///< "Prihvati": post through PostWithRecovery
    void Odustani(); ///< "Odustani": cancel
    void Obrisi();   ///< "Obriši": asks (1011), deletes on yes; 2011 on an empty list
    /// "Prenos": in the picker's mode takes the current rate and currency
    /// and returns true (the form closes with OK); otherwise false.
    bool Prenos();
    /// Double click on the rate grid: "Prenos" when offered, else "Izmeni".
    /// Returns true when the form is to close with OK.
    bool GridDoubleClick();
    /// Whether the grids, the kind panel, the navigator and "Novi" are
    /// enabled (not while a rate is being edited).
    bool controlsEnabled() const;
    /// Closing is refused while a rate is being edited; the captions of
    /// "Odustani" and "Prihvati" then turn red (captionsRed).
    bool canClose();
    bool captionsRed = false;

Q_SIGNALS:
    void changed();

private:
    void stateChanged();
    shell::TPodaciF& podaci_;
};

} // namespace codelists
