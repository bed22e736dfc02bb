/*
 * Gives Form1's check handler an empty body that ignores its index.
 */
#include "app/form1.h"

void Form1::Command5_Click(int) {}
