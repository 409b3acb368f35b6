#pragma once

namespace velmorix::bench {

// The application object for benchmarks that wait on Qt's event loop; the benchmark binary has
// none otherwise. Made on first use, once for the whole run.
void ensureApplication();

} // namespace velmorix::bench
