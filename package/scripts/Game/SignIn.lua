-- The sign-in screen (module id 2): its guest button completes a guest
-- sign-in at once and leads on to the pairing screen (published build) or
-- the main menu.

local Screens = require "Game.Screens"

local SignIn = {}

local LOGIN, BLUETOOTH, MAINUI = 2, 3, 4

function SignIn.Guest()
    print("sign-in screen: guest chosen")
    local target = Zimbrel.ISPUBLISH and BLUETOOTH or MAINUI
    local data = UIDataFactory.GetUIData(target)
    if data and Managers.modulemanager then
        Managers.modulemanager:JumpModule(data, EModuleTransitionType.eFadeInOut)
    end
end

Screens.handlers[LOGIN] = {
    load = function(screen, data)
        local guest = screen:GetUIButton("btnGuest")
        if guest then
            UIEventListener.Get(guest.gameObject).onClick = function(go) SignIn.Guest() end
        end
    end,
}

return SignIn
