-- The sign-in screen (module id 2, `login`). Three forms share the fields:
--   sign in:  account and password (the web client's LoginAccount);
--   register: account, password and, in the domestic edition, the
--             verification code, in the foreign edition a nickname
--             (RegisterAccount);
--   reset:    domestic: account, new password and verification code
--             (ChangePassword); foreign: the e-mail address only, the
--             server mails the recovery (ForeignChangePassword).
-- The account is a mobile number in the domestic edition and an e-mail
-- address in the foreign one. Guest goes on at once; the social buttons of
-- the edition (WeChat and Weibo, or Facebook and Twitter) start a platform
-- authorisation whose result signs in through the sign-in service.
--
-- Every sign-in ends in the web client's one-shot `loginCallBack`, which
-- the screen sets to the root's step after a completed sign-in (pairing in a
-- published build, else the main menu). The service's refusals and transfer
-- errors are the web client's own prompts; what the screen checks before
-- sending is shown in "lbMessage". Nothing typed is logged.

local Screens = require "Game.Screens"
local Texts = require "Game.Texts"

local SignIn = {}

local LOGIN = 2

-- Shortest password the screen sends.
SignIn.minPassword = 6

SignIn.mode = "signIn"   -- "signIn", "register" or "reset"

local shown = nil

local text = Texts.Get

local function foreign() return Zimbrel.ISFOREIGN == true end

local function plugins() return Managers and Managers.pluginmanager end

local function server()
    local pm = plugins()
    return pm and pm.zimbrelServer
end

local function share()
    local pm = plugins()
    return pm and pm.zimbrelShareSDK
end

-- Every field and button of the template has a sprite: its object.
local function object(name)
    local s = shown and shown:GetUISprite(name)
    return s and s.gameObject
end

local function show(name, on)
    local go = object(name)
    if go then go:SetActive(on) end
end

local function input(name)
    local go = object(name)
    return go and go:GetComponent("UIInput")
end

local function value(name)
    local i = input(name)
    return (i and i.value) or ""
end

local function setLabel(name, key)
    local l = shown and shown:GetUILabel(name)
    if l then l.text = text(key) end
end

function SignIn.SetMessage(key)
    local l = shown and shown:GetUILabel("lbMessage")
    if l then l.text = key and text(key) or "" end
end

-- Trims blanks around what was typed into an account field.
local function trim(s) return (s:gsub("^%s+", ""):gsub("%s+$", "")) end

-- The checks before sending, by form: the key of the first fault, or nil.
-- `f` holds account, password and code as typed.
function SignIn.Check(mode, f, isForeign)
    local account = trim(f.account or "")
    if account == "" then return isForeign and "login.err.email" or "login.err.mobile" end
    if isForeign then
        if not account:match("^[^%s@]+@[^%s@]+%.[^%s@]+$") then return "login.err.email" end
    elseif not account:match("^%+?%d+$") or #account < 5 or #account > 20 then
        return "login.err.mobile"
    end
    local needsPassword = not (mode == "reset" and isForeign)
    if needsPassword and (utf8.len(f.password or "") or #(f.password or "")) < SignIn.minPassword then return "login.err.password" end
    local needsCode = mode == "register" or (mode == "reset" and not isForeign)
    if needsCode and trim(f.code or "") == "" then
        return (mode == "register" and isForeign) and "login.err.nickname" or "login.err.code"
    end
    return nil
end

-- Shows the fields and texts of a form.
function SignIn.SetMode(mode)
    SignIn.mode = mode
    if not shown then return end
    local isForeign = foreign()
    local needsCode = mode == "register" or (mode == "reset" and not isForeign)
    local needsPassword = not (mode == "reset" and isForeign)
    show("inputPassword", needsPassword)
    show("inputCode", needsCode)
    show("btnToRegister", mode == "signIn")
    show("btnToReset", mode == "signIn")
    show("btnToSignIn", mode ~= "signIn")
    show("btnWeixin", not isForeign)
    show("btnWeibo", not isForeign)
    show("btnFacebook", isForeign)
    show("btnTwitter", isForeign)
    local account = input("inputAccount")
    if account then account.defaultText = text(isForeign and "login.email" or "login.mobile") end
    local password = input("inputPassword")
    if password then password.defaultText = text(mode == "reset" and "login.newPassword" or "login.password") end
    local code = input("inputCode")
    if code then
        code.defaultText = text((mode == "register" and isForeign) and "login.nickname" or "login.code")
        code.isPassword = false
    end
    for _, name in ipairs({ "inputAccount", "inputPassword", "inputCode" }) do
        local i = input(name)
        if i then i.value = i.value end
    end
    local titles = { signIn = "login.title", register = "login.registerTitle", reset = "login.resetTitle" }
    local submits = { signIn = "login.submit.signIn", register = "login.submit.register", reset = "login.submit.reset" }
    setLabel("Title", titles[mode])
    setLabel("btnSubmitLabel", submits[mode])
    SignIn.SetMessage(nil)
end

-- The step after any completed sign-in: the root's (pairing or menu).
local function afterSignIn()
    JQZimbrelServer.loginCallBack = function() Zimbrel.OnClickGuestLogin() end
end

function SignIn.Submit()
    local f = { account = value("inputAccount"), password = value("inputPassword"), code = value("inputCode") }
    local mode, isForeign = SignIn.mode, foreign()
    local fault = SignIn.Check(mode, f, isForeign)
    if fault then
        SignIn.SetMessage(fault)
        return false
    end
    local web = server()
    if not web then
        Debug.LogError("[error] lua: the sign-in screen has no web client")
        SignIn.SetMessage("login.err.service")
        return false
    end
    SignIn.SetMessage(nil)
    local account = trim(f.account)
    print("sign-in screen: " .. mode .. " sent")
    if mode == "signIn" then
        afterSignIn()
        web:LoginAccount(account, f.password)
    elseif mode == "register" then
        afterSignIn()
        web:RegisterAccount(account, f.password, trim(f.code))
    elseif isForeign then
        -- Recovery by e-mail signs nobody in: the server's answer is a prompt.
        web:ForeignChangePassword(account)
        SignIn.SetMode("signIn")
    else
        afterSignIn()
        web:ChangePassword(account, f.password, trim(f.code))
    end
    return true
end

function SignIn.Guest()
    print("sign-in screen: guest chosen")
    JQZimbrelShareSDK.sdkLoginType = EShareLoginType.eGuest
    Zimbrel.OnClickGuestLogin()
end

-- A social platform: WeChat runs its own code chain (the code arrives at
-- the root, which signs in); the others authorise through the social SDK,
-- whose result the sign-in service turns into a sign-in (or a prompt that
-- offers a new attempt).
function SignIn.Social(platform)
    print("sign-in screen: " .. platform .. " chosen")
    afterSignIn()
    if platform == "Weixin" then
        JQZimbrelShareSDK._startRequsetCode()
        return
    end
    local ids = { SinaWeibo = SocialSdk.SinaWeibo, Facebook = SocialSdk.Facebook, Twitter = SocialSdk.Twitter }
    local bridge = share()
    if not bridge or not ids[platform] then
        Debug.LogError("[error] lua: no social sign-in for " .. platform)
        return
    end
    SocialSdk.Authorize(ids[platform], function(p, status, profile)
        local b = share()
        if b then b:socialAuthCallback(p, status, profile) end
    end)
end

Screens.handlers[LOGIN] = {
    load = function(screen, data)
        shown = screen
        local function click(name, fn)
            local b = screen:GetUIButton(name)
            if b then b:SetOnClick(fn) end
        end
        click("btnGuest", SignIn.Guest)
        click("btnSubmit", SignIn.Submit)
        click("btnToRegister", function() SignIn.SetMode("register") end)
        click("btnToReset", function() SignIn.SetMode("reset") end)
        click("btnToSignIn", function() SignIn.SetMode("signIn") end)
        click("btnWeixin", function() SignIn.Social("Weixin") end)
        click("btnWeibo", function() SignIn.Social("SinaWeibo") end)
        click("btnFacebook", function() SignIn.Social("Facebook") end)
        click("btnTwitter", function() SignIn.Social("Twitter") end)
        -- Return in the last field sends the form.
        for _, name in ipairs({ "inputPassword", "inputCode" }) do
            local i = input(name)
            if i then i:SetOnSubmit(SignIn.Submit) end
        end
        -- The account of the last account sign-in, as a convenience.
        local account = input("inputAccount")
        if account and account.value == "" then account.value = PlayerPrefs.GetString("PHONENUM", "") end
        SignIn.SetMode("signIn")
    end,
    unload = function(screen, destroy)
        -- The password does not stay in a hidden screen.
        local p = input("inputPassword")
        if p then p.value = "" end
        local c = input("inputCode")
        if c then c.value = "" end
        shown = nil
    end,
}

return SignIn
