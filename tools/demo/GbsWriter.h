// GbsWriter: a multi-track GBS file: our small player routine and the frame streams of its songs.
#pragma once

#include "Composer.h"

#include <string>
#include <vector>

std::vector<uint8_t> BuildGbs(const std::vector<TGbSong>& songs, const std::string& title,
                              const std::string& author, const std::string& copyright);
