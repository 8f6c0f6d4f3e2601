#include "engine/core/engine.h"
#include "platform/app_context.h"

namespace app_context {

// Kept apart from app_context.cpp so the modules and their tests build without an engine.
void useEngine(eng::Engine& e) { set({&e.clock(), &e.device(), &e.audio(), eng::dirs().docs}); }
void useEngine() { useEngine(eng::engine()); }

}  // namespace app_context
