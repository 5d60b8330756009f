// The preferences every part of the program reads, moved to and from the
// settings store (organization "Shareware", application "Quobrix").
#pragma once

extern char SMTPHost[256];
extern char Sender[256];
extern int valueyesno;      // 1: CPU tests multi-threaded
extern int valuelongtest;   // 1: long tests
