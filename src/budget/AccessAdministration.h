#pragma once

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace budget {

/// "Pristupi administrator" (administrators only): the table window as the
/// MDI child "Administracija pristupa modulima i menijima" at the top left,
/// 787 x 530, over the component catalogue: the module combo on the top
/// panel, the grid of the module's components, the navigator and the row
/// buttons ("Nova stavka" numbers the new row within the chosen module).
void OpenAccessAdministration(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace budget
