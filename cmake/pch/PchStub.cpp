// Owner of a precompiled header: the header is built with this target's flags and reused by every
// target of the same kind.
