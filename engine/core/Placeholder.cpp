// Defines a single function that returns 0 and touches no state.
int vl_core_placeholder() { return 0; }
