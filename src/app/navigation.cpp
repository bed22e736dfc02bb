#include "app/form1.h"

void Form1::Command19_Click(int) {}
void Form1::Command1_Click(int) {}
void Form1::Command3_Click(int) {}
void Form1::Command4_Click(int) {}
void Form1::Command9_Click(int) {}
void Form1::Command12_Click(int) {}
void Form1::Command13_Click(int) {}
void Form1::Command14_Click(int) {}
void Form1::Command15_Click(int) {}
void Form1::Command16_Click(int) {}
void Form1::Command17_Click(int) {}
void Form1::Command18_Click(int) {}
void Form1::Command2_Click(int) {}
void Form1::Command10_Click(int) {}
void Form1::Command8_Click(int) {}
