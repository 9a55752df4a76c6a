// The one source of the suites' shared precompiled headers' targets: the
// headers are compiled with these targets' flags, and the suites reuse them.
