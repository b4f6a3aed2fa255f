-- The pairing screen (module id 3, `bluetooth`): scans for instruments as it
-- opens and lists each one found as a button; tapping one connects it. The
-- device library answers scans with its simulated instrument when there is
-- no adapter. Once connected the screen moves on: back to the settings
-- screen when it was opened from there, else to the main menu. Skip goes to
-- the main menu without pairing.

local Common = require "Game.Common"
local Screens = require "Game.Screens"
local Texts = require "Game.Texts"

local Pairing = {}

local BLUETOOTH, SETTING = 3, 14

-- Seconds the "connected" state stays on screen before the screen moves on.
Pairing.continueDelay = 1.0

-- The instruments of the current scan in the order found: { uuid, name, macid }.
Pairing.found = {}

local shown = nil      -- the screen while it is open
local fromSettings = false
local connecting = nil -- uuid of the connection under way

local function setStatus(text)
    Common.SetText(shown, "lbStatus", text)
end

local function setIcon(connected)
    Common.SetSprite(shown, "bleState", connected and "bleOn" or "bleOff")
end

local function continue()
    if not Common.Modules() then return end
    if fromSettings and Common.GoBack() then return end
    Common.OpenMain()
end

-- The list's rows: "btnDevice1", "btnDevice2", ... made from the hidden
-- template row "btnDevice", 130 units apart.
local function row(i)
    if not shown then return nil end
    local template = shown:GetUIButton("btnDevice")
    if not template then return nil end
    local go = Common.Copy(template.gameObject, "btnDevice" .. i, true)
    go.transform.localPosition = Vector3.new(0, 200 - 130 * (i - 1), 0)
    return go
end

local function hideRows()
    for i = 1, #Pairing.found do
        local go = row(i)
        if go then go:SetActive(false) end
    end
end

local function connect(device)
    local link = Common.Ble()
    if not link or connecting then return end
    connecting = device.uuid
    link:StopScanBLE()
    setStatus(Texts.Get("pairing.connecting", device.name))
    link:ConnectBLE(device.uuid, function(uuid)
        connecting = nil
        JQZimbrelBLE.lastConnectBleDeviceName = device.name
        JQZimbrelBLE.lastConnectBleMacID = device.macid
        print("pairing screen: connected " .. device.name)
        if not shown then return end
        setStatus(Texts.Get("pairing.connected", device.name))
        setIcon(true)
        link:ShowContentInfo(true)
        ZTimer.Instance():RunOnMainThread(function()
            if shown then continue() end
        end, Pairing.continueDelay)
    end)
    link:SetOnDisconnet(function()
        -- A refused connection arrives as a disconnection.
        connecting = nil
        setIcon(false)
        setStatus(Texts.Get("pairing.failed"))
    end)
end

-- Adds a scanned instrument to the list (once per uuid; an empty uuid is
-- not an instrument that can be connected).
function Pairing.Add(uuid, name, macid)
    if not shown or not uuid or uuid == "" then return end
    for _, d in ipairs(Pairing.found) do
        if d.uuid == uuid then return end
    end
    local device = { uuid = uuid, name = (name ~= "" and name) or uuid, macid = macid or "" }
    Pairing.found[#Pairing.found + 1] = device
    local go = row(#Pairing.found)
    if not go then return end
    go:SetActive(true)
    local label = go.transform:Find("lbDevice")
    if label then
        local l = label.gameObject:GetComponent("UILabel")
        if l then l.text = device.name end
    end
    local button = go:GetComponent("UIButton")
    if button then button:SetOnClick(function() connect(device) end) end
    print("pairing screen: found " .. device.name)
    setStatus(Texts.Get("pairing.tap"))
end

function Pairing.Scan()
    local link = Common.Ble()
    if not link then
        Debug.LogError("[error] lua: the pairing screen has no fretboard link")
        setStatus(Texts.Get("pairing.noBluetooth"))
        return
    end
    hideRows()
    Pairing.found = {}
    connecting = nil
    setStatus(Texts.Get("pairing.scanning"))
    link:ScanBLEInfo(function(uuid, name, macid) Pairing.Add(uuid, name, macid) end)
end

Screens.handlers[BLUETOOTH] = {
    load = function(screen, data)
        shown = screen
        Pairing.found = {}
        connecting = nil
        local mm = Common.Modules()
        local previous = mm and mm.CurrentActiveModule
        fromSettings = previous ~= nil and previous:moduleID() == SETTING
        local template = screen:GetUIButton("btnDevice")
        if template then template.gameObject:SetActive(false) end
        for i = 1, 16 do
            local found = template and template.gameObject.parent.transform:Find("btnDevice" .. i)
            if found then found.gameObject:SetActive(false) end
        end
        setIcon(JQZimbrelBLE.IsBleConnect)
        local skip = screen:GetUIButton("btnSkip")
        if skip then skip:SetOnClick(Common.OpenMain) end
        local scan = screen:GetUIButton("btnScan")
        if scan then scan:SetOnClick(Pairing.Scan) end
        Pairing.Scan()
        if JQZimbrelBLE.IsBleConnect then
            setStatus(Texts.Get("pairing.connected", JQZimbrelBLE.lastConnectBleDeviceName ~= "" and
                JQZimbrelBLE.lastConnectBleDeviceName or JQZimbrelBLE.lastConnectBle))
        end
    end,
    unload = function(screen, destroy)
        local link = Common.Ble()
        if link then link:StopScanBLE() end
        shown = nil
    end,
}

return Pairing
