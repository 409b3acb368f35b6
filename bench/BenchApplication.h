#pragma once

namespace velmorix::bench {

// The application object (a GUI one, on the offscreen platform) for benchmarks that wait on
// Qt's event loop or make windows; the benchmark binary has none otherwise. Made on first use,
// once for the whole run.
void ensureApplication();

} // namespace velmorix::bench
