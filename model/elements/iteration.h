// The iteration element (kind 20, code 11900): what is built of it so far.
#pragma once

// Largest depth the properties dialog allows for m initial objects and b
// rows: b^depth stays within 50000 / m (in integers); 50000 / m for b < 2.
int IterationDepthLimit(int m, int b);
