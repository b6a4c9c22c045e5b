#pragma once

#include <string>
#include <string_view>

// The text types of the template pipeline. An ordinary build uses std::string
// and std::string_view themselves. The counting build that the tests make
// (STICKWEAVER_COUNTED_TEXT) gives them character traits that count every
// byte copied, moved, compared or searched through them, so a test can hold
// the pipeline's work per template byte to a bound without timing it.

#if defined(STICKWEAVER_COUNTED_TEXT)
#include "counted_text_traits.h"
#endif

namespace sw {

#if defined(STICKWEAVER_COUNTED_TEXT)
using TextTraits = counted_text::Traits;
#else
using TextTraits = std::char_traits<char>;
#endif

using Text = std::basic_string<char, TextTraits>;
using TextView = std::basic_string_view<char, TextTraits>;

}  // namespace sw
