// The format signatures the music fuzz target puts in front of its input, picked by the first
// byte; the seed writer takes them off its music files again, so both must use this one table.
#pragma once

inline const char* const MusicSignatures[] = {"",
                                              "Vgm ",
                                              "NESM\x1a",
                                              "NSFE",
                                              "GBS\x01",
                                              "HESM",
                                              "KSCC",
                                              "KSSX",
                                              "SAP\r\n",
                                              "ZXAYEMUL",
                                              "SNES-SPC700 Sound File Data v0.30\x1a\x1a",
                                              "GYMX"};
