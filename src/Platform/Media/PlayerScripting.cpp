#include "PlayerScripting.h"

PlayerScripting &PlayerScripting::shared()
{
    static UnavailablePlayerScripting scripting;
    return scripting;
}
