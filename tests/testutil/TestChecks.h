#pragma once

namespace testutil {

/// The checks that hold for every test, installed by the tests' main:
///
/// - a scripted prompter destroyed with a prompt that found no answer, or
///   with answers left unused, fails the running test (see
///   ui::ScriptedPrompter::setFinishCheck), at the latest when the fixture
///   that owns it is torn down;
/// - a prompt that comes while a connection of the process has an open
///   transaction or holds a named lock fails the running test (see
///   ui::setHeldPromptHandler), whichever prompter answers it;
/// - every grid model (ui::DatasetModel) gets Qt's model checker
///   (QAbstractItemModelTester) in fatal mode, also the models that forms
///   make for their grids: a broken model contract ends the test binary.
void installTestChecks();

} // namespace testutil
