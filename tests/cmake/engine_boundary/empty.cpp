// Defines one function whose body is empty, so it does nothing.
void Unused() {}
