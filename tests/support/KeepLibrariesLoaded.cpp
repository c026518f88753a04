// Preloaded into the application by the end-to-end tests of the
// AddressSanitizer build only. Mesa unloads its driver when the application
// closes its display at exit, before LeakSanitizer looks; the driver's few
// per-process allocations are then reported from a module without a name,
// which no suppression can match. With every library kept loaded they are
// reported from the driver, whose leaks the suppressions let through, and any
// other leak still fails the test.
extern "C" int dlclose (void*)
{
    return 0;
}
