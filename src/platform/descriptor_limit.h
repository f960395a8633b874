#pragma once
// How many descriptors (files and sockets) this process may hold at once.

// Raises the process's own (soft) limit as far as the system lets it (the hard limit), so
// that a server is limited by what the system allows rather than by a cautious default.
// Where it cannot be raised, or there is no such limit (Windows), nothing changes.
void raise_descriptor_limit();
