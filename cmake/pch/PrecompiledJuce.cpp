// The framework's headers are precompiled for this otherwise empty library;
// every target of the program at the same layer reuses them.
