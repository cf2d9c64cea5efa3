#pragma once

// A workstation of a benchmark: the bench user's session and data module on
// the benchmark's world, its prompts answered quietly while it lives.

#include "BenchDb.h"
#include "QuietPrompter.h"

#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <functional>
#include <memory>

namespace bench {

/// The bench user's workstation on `world` (dataModule), its session first
/// given what `prepare` sets (a request prefix, a contract kind) before the
/// data module is made. A bench that needs its own datasets derives from it:
///
/// @code
///   struct Station : bench::Workstation {
///       Station() : bench::Workstation(env->world)
///       {
///           contracts::CreateContractDatasets(*podaci, core::Edition::ProgramBudget);
///       }
///   };
/// @endcode
///
/// The data module goes before the session, and the prompter that was
/// installed before comes back last.
struct Workstation {
    explicit Workstation(World& world, const std::function<void(shell::Session&)>& prepare = {})
    {
        if (prepare)
            prepare(session);
        podaci = dataModule(world, session);
    }

    QuietPrompts quiet;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
};

} // namespace bench
