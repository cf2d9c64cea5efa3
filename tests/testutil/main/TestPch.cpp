// Builds the precompiled header that the test binaries reuse.
