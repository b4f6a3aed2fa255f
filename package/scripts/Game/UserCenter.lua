-- The user centre (module id 15, `usercenter`): who is signed in (name,
-- account kind, id) with a field to change the display name, sign-out (or
-- sign-in for a guest), and the entries to my recordings, the ranking and
-- the cache. Back returns to the caller.

local Screens = require "Game.Screens"
local Kit = require "Game.AccountKit"

local UserCenter = {}

local USERCENTER, LOGIN, RANKING, MYRECORDING, CACHE = 15, 2, 16, 18, 20

local shown = nil

-- The account kind shown under the name, by the stored kind of the last
-- sign-in ("LOGINPLATFORM": 1 WeChat, 2 Weibo, 3 account, 4 Twitter,
-- 5 Facebook).
local platforms = {
    [1] = "usercenter.platform.wechat",
    [2] = "usercenter.platform.weibo",
    [4] = "usercenter.platform.twitter",
    [5] = "usercenter.platform.facebook",
}

function UserCenter.Refresh()
    if not shown then return end
    local signedIn = JQZimbrelServer.islogin
    local name = UserDataUk.username or ""
    if not signedIn then
        Kit.SetText(shown, "lbName", Kit.Text("usercenter.guest"))
        Kit.SetText(shown, "lbAccount", Kit.Text("usercenter.guest.text"))
        Kit.SetText(shown, "lbUserId", "")
    else
        Kit.SetText(shown, "lbName", (name ~= "" and name) or Kit.Text("usercenter.noname"))
        Kit.SetText(shown, "lbAccount", Kit.Text(platforms[PlayerPrefs.GetInt("LOGINPLATFORM", 0)] or "usercenter.platform.account"))
        Kit.SetText(shown, "lbUserId", (UserDataUk.userID or "") ~= "" and Kit.Text("usercenter.id", UserDataUk.userID) or "")
    end
    Kit.Show(shown, "btnSignOut", signedIn)
    Kit.Show(shown, "btnSignIn", not signedIn)
    Kit.Show(shown, "inputNickname", signedIn)
    Kit.Show(shown, "btnNickname", signedIn)
    local field = Kit.Input(shown, "inputNickname")
    if field then
        field.value = ""
        field.defaultText = Kit.Text("usercenter.nickname.hint")
    end
end

-- Changes the display name on the web service; the screen shows the new
-- name once the service took it, else says it did not.
function UserCenter.SetNickname(name)
    local server = Kit.Server()
    if not server or not name or name == "" then return false end
    server:ChangeUserName(name, function(ok, newName)
        print("user centre: nickname " .. (ok and "changed" or "not changed"))
        if not shown then return end
        if ok then
            Kit.SetText(shown, "lbName", newName)
            local field = Kit.Input(shown, "inputNickname")
            if field then field.value = "" end
        elseif Managers.promptmanager then
            Managers.promptmanager:ShowPrompt(EAlterType.oneButton, Kit.Text("usercenter.nickname.failed"),
                Kit.Text("usercenter.nickname.failed.text"), nil, nil)
        end
    end)
    return true
end

-- Signs out here (the stored sign-in keys stay, so the next start may sign
-- in again) and shows the sign-in screen.
function UserCenter.SignOut()
    local server = Kit.Server()
    if server then server:LogOut() end
    print("user centre: signed out")
    local mm = Kit.Modules()
    if mm then mm:JumpModule(UIDataFactory.GetUIData(LOGIN), EModuleTransitionType.eFadeInOut) end
end

Screens.handlers[USERCENTER] = {
    load = function(screen, data)
        shown = screen
        Kit.OnClick(screen, "btnBack", Kit.Back)
        Kit.OnClick(screen, "btnMyRecording", function() Kit.Open(MYRECORDING) end)
        Kit.OnClick(screen, "btnRanking", function() Kit.Open(RANKING) end)
        Kit.OnClick(screen, "btnCache", function() Kit.Open(CACHE) end)
        Kit.OnClick(screen, "btnSignOut", UserCenter.SignOut)
        Kit.OnClick(screen, "btnSignIn", function() Kit.Open(LOGIN) end)
        local function rename()
            local field = Kit.Input(screen, "inputNickname")
            local name = field and field.value:match("^%s*(.-)%s*$") or ""
            if name ~= "" then UserCenter.SetNickname(name) end
        end
        Kit.OnClick(screen, "btnNickname", rename)
        local field = Kit.Input(screen, "inputNickname")
        if field then field:SetOnSubmit(rename) end
        UserCenter.Refresh()
    end,
    unload = function(screen, destroy)
        shown = nil
        screen:Unload(destroy)
        return true
    end,
}

return UserCenter
