/*
 * Form1's Command20 click handler, which does nothing when clicked.
 */
#include "app/form1.h"
#include "records/form2.h"

void Form1::Command20_Click() {}
