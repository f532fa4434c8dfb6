// What a message box offers and what it answers: one vocabulary for the
// journey code, the settings module and every window.
#pragma once

namespace vantora {

enum class Buttons { Ok, YesNo };
enum class Icon { None, Information, Question };
// None: no box could be shown.
enum class Answer { None, Ok, Yes, No };

}  // namespace vantora
