-- The helpers: localised texts with arguments, and the sign-in screen's
-- checks before it sends anything.
local Texts = require "Game.Texts"
local SignIn = require "Game.SignIn"

describe("Texts", function()
    it("fills the numbered places and leaves a missing one as it is", function()
        assert.equal("Connected: Uke 1", Texts.Get("pairing.connected", "Uke 1"))
        assert.equal("String 2: E (329.63 Hz)", Texts.Get("tuner.string", 2, "E", "329.63"))
        assert.equal("Connected: {1}", Texts.Get("pairing.connected"))
        assert.equal("Connected: 100%", Texts.Get("pairing.connected", "100%"), "a % in an argument")
    end)

    it("follows the interface language, and a missing key shows the key", function()
        assert.equal("no.such.key", Texts.Get("no.such.key"))
        Language.Set("Japanese")
        local ja = Texts.Get("pairing.connected", "Uke")
        Language.Set("English")
        assert.equal("接続しました：Uke", ja)
    end)
end)

describe("SignIn.Check", function()
    local cases = {
        -- mode, foreign, account, password, code, fault
        { "signIn", false, "13800001234", "secret1", "", nil },
        { "signIn", false, " 13800001234 ", "secret1", "", nil },
        { "signIn", false, "", "secret1", "", "login.err.mobile" },
        { "signIn", false, "1380a", "secret1", "", "login.err.mobile" },
        { "signIn", false, "123", "secret1", "", "login.err.mobile" },
        { "signIn", false, "13800001234", "12345", "", "login.err.password" },
        { "signIn", false, "13800001234", "密码密码密码", "", nil },
        { "signIn", true, "ann@example.org", "secret1", "", nil },
        { "signIn", true, "ann@example", "secret1", "", "login.err.email" },
        { "signIn", true, "a n@example.org", "secret1", "", "login.err.email" },
        { "register", false, "13800001234", "secret1", "", "login.err.code" },
        { "register", false, "13800001234", "secret1", "4321", nil },
        { "register", true, "ann@example.org", "secret1", " ", "login.err.nickname" },
        { "reset", true, "ann@example.org", "", "", nil },
        { "reset", false, "13800001234", "newpass", "", "login.err.code" },
        { "reset", false, "13800001234", "short", "4321", "login.err.password" },
    }
    for i, c in ipairs(cases) do
        it("case " .. i .. ": " .. c[1] .. (c[2] and " (foreign) " or " ") .. c[3], function()
            assert.equal(c[6], SignIn.Check(c[1], { account = c[3], password = c[4], code = c[5] }, c[2]))
        end)
    end
end)
