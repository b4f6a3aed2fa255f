-- The user centre (module id 15, `usercenter`): who is signed in (name,
-- account kind, id) with a field to change the display name, sign-out (or
-- sign-in for a guest), and the entries to my recordings, the ranking and
-- the cache. Back returns to the caller.

local Common = require "Game.Common"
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
        Common.SetText(shown, "lbName", Kit.Text("usercenter.guest"))
        Common.SetText(shown, "lbAccount", Kit.Text("usercenter.guest.text"))
        Common.SetText(shown, "lbUserId", "")
    else
        Common.SetText(shown, "lbName", (name ~= "" and name) or Kit.Text("usercenter.noname"))
        Common.SetText(shown, "lbAccount", Kit.Text(platforms[PlayerPrefs.GetInt("LOGINPLATFORM", 0)] or "usercenter.platform.account"))
        Common.SetText(shown, "lbUserId", (UserDataUk.userID or "") ~= "" and Kit.Text("usercenter.id", UserDataUk.userID) or "")
    end
    Common.Show(shown, "btnSignOut", signedIn)
    Common.Show(shown, "btnSignIn", not signedIn)
    Common.Show(shown, "inputNickname", signedIn)
    Common.Show(shown, "btnNickname", signedIn)
    local field = Common.Input(shown, "inputNickname")
    if field then
        field.value = ""
        field.defaultText = Kit.Text("usercenter.nickname.hint")
    end
end

-- Changes the display name on the web service; the screen shows the new
-- name once the service took it, else says it did not.
function UserCenter.SetNickname(name)
    local server = Common.Server()
    if not server or not name or name == "" then return false end
    server:ChangeUserName(name, function(ok, newName)
        print("user centre: nickname " .. (ok and "changed" or "not changed"))
        if not shown then return end
        if ok then
            Common.SetText(shown, "lbName", newName)
            local field = Common.Input(shown, "inputNickname")
            if field then field.value = "" end
        else
            Common.Tell(Kit.Text("usercenter.nickname.failed"), Kit.Text("usercenter.nickname.failed.text"))
        end
    end)
    return true
end

-- Signs out here (the stored sign-in keys stay, so the next start may sign
-- in again) and shows the sign-in screen.
function UserCenter.SignOut()
    local server = Common.Server()
    if server then server:LogOut() end
    print("user centre: signed out")
    local mm = Common.Modules()
    if mm then mm:JumpModule(UIDataFactory.GetUIData(LOGIN), EModuleTransitionType.eFadeInOut) end
end

Screens.handlers[USERCENTER] = {
    load = function(screen, data)
        shown = screen
        Common.BindBack(screen, Common.Back)
        Common.OnClick(screen, "btnMyRecording", function() Common.Open(MYRECORDING) end)
        Common.OnClick(screen, "btnRanking", function() Common.Open(RANKING) end)
        Common.OnClick(screen, "btnCache", function() Common.Open(CACHE) end)
        Common.OnClick(screen, "btnSignOut", UserCenter.SignOut)
        Common.OnClick(screen, "btnSignIn", function() Common.Open(LOGIN) end)
        local function rename()
            local field = Common.Input(screen, "inputNickname")
            local name = field and field.value:match("^%s*(.-)%s*$") or ""
            if name ~= "" then UserCenter.SetNickname(name) end
        end
        Common.OnClick(screen, "btnNickname", rename)
        local field = Common.Input(screen, "inputNickname")
        if field then field:SetOnSubmit(rename) end
        UserCenter.Refresh()
    end,
    unload = function(screen, destroy)
        shown = nil
    end,
}

return UserCenter
