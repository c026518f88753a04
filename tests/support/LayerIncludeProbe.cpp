// Compiled only by the layers' include tests (tests/CMakeLists.txt), with the
// settings of one layer's library: it includes the one module of the
// framework that the test names, and uses nothing of it.
#include VDL_PROBED_MODULE_HEADER
