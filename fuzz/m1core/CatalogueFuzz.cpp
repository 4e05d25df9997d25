// CatalogueFuzz: the engine's catalogue reader must take any bytes without crashing or hanging.
#include "Catalogue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Catalogue catalogue;
    catalogue.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    // Whatever was kept must be consistent: boards in range, parents that are parent sets.
    for (const TGameEntry& game : catalogue.Games()) {
        if (game.Board < 0 || game.Board >= static_cast<int>(catalogue.Boards().size()))
            std::abort();
        if (!game.Parent.empty()) {
            int parent = catalogue.FindGame(game.Parent);
            if (parent < 0 || !catalogue.Games()[parent].Parent.empty())
                std::abort();
        }
    }
    return 0;
}
