#include "invoices/FaktDM.h"

#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace invoices {

void CreateInvoiceDatasets(shell::TPodaciF& podaci)
{
    auto& invoice = podaci.createDataset<db::TableDataset>(podaci.budzet, u"UlRacun"_s, u"ulracuni"_s);
    auto& advance = podaci.createDataset<db::TableDataset>(podaci.budzet, u"UlPredracun"_s, u"ulavansi"_s);
    advance.setFilter(u"BrojRacuna>0"_s);
    auto& invoicePayments = podaci.createDataset<db::TableDataset>(podaci.budzet, u"PlacanjaRacun"_s, u"ulplacanja"_s);
    invoicePayments.setFilter(u"vrsta='racun'"_s);
    invoicePayments.setMaster(&invoice, u"RecGla"_s, u"Record"_s);
    auto& advancePayments = podaci.createDataset<db::TableDataset>(podaci.budzet, u"PlacanjaAvans"_s, u"ulplacanja"_s);
    advancePayments.setFilter(u"vrsta='avans'"_s);
    advancePayments.setMaster(&advance, u"RecGla"_s, u"Record"_s);
}

void RecomputeAdvanceBalance(shell::TPodaciF&) {}

void RecomputeInvoiceBalance(shell::TPodaciF&) {}

void RecomputeInvoiceAdvanceTotals(shell::TPodaciF&) {}

void ComputeFinalInvoiceDifferences(shell::TPodaciF&) {}

void SetBypassChecks(shell::TPodaciF&) {}

} // namespace invoices
