// A 32-bit value read from text as the double of its shortest decimal (0.1
// stays 0.1, not the 32-bit value's 0.100000001): one value for every use
// of a number that the design computes with in double.
#pragma once

double typedValue(float value);
