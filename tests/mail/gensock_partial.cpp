// SPDX-License-Identifier: GPL-3.0-or-later
// Three of the socket library's seven entry points, so that looking up the
// rest fails.
extern "C" __attribute__((visibility("default"))) int gensock_connect(const char*, const char*, void**) { return 4008; }
extern "C" __attribute__((visibility("default"))) int gensock_getchar(void*, int, char*) { return 4011; }
extern "C" __attribute__((visibility("default"))) int gensock_put_data(void*, const char*, unsigned long) { return 4013; }
