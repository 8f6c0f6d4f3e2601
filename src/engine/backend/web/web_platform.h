#pragma once
// What only the browser build needs from the page around it.
namespace eng {
class Engine;
}

namespace eng::web {

// Hands the loop to the browser: one pass of the engine per animation frame, and the page's
// automation entry (nasma_steps) drives this engine. Never returns.
[[noreturn]] void runLoop(Engine& engine);
// Writes the documents folder back to IndexedDB; calls that come while one is running are
// folded into one more after it.
void syncDocs();

}  // namespace eng::web
