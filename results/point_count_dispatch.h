#pragma once

// Loops over elements run faster when the number of points an element has is known when they are
// built: this calls the function with that number as a compile-time constant for the counts the
// element kinds have (3, 4, 6 and 8), and with 0, for "any count", otherwise.

#include <type_traits>

namespace pointcount {

template<class Function> void WithKnownCount(int count, Function &&function)
{
    switch (count) {
    case 3:
        function(std::integral_constant<int, 3>());
        break;
    case 4:
        function(std::integral_constant<int, 4>());
        break;
    case 6:
        function(std::integral_constant<int, 6>());
        break;
    case 8:
        function(std::integral_constant<int, 8>());
        break;
    default:
        function(std::integral_constant<int, 0>());
        break;
    }
}

} // namespace pointcount
