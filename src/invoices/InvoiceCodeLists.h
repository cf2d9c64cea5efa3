#pragma once

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace invoices {

/// Gives the data module the invoice code lists on `zaposleni`: kinds of
/// incoming turnover (`UlPromet`, with their VAT accounts), purposes
/// (`Namene`, with their advance accounts), cost centres (`MestoTroska`)
/// and kinds of fixed-asset advances (`AvansOS`), with the rules of a code
/// list: the code of a new row numbered within its list and default suffix,
/// change notes, commits; kinds and purposes are never deleted, a cost
/// centre not while a request, a payment or a posting uses its code.
void CreateInvoiceCodeLists(shell::TPodaciF& podaci);

/// Connects the invoice menu's code-list items (these four lists and the
/// two real-estate lists) to the code-list editor.
void InstallInvoiceCodeListCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace invoices
