object Form1: TForm1
  Left = 397
  Top = 335
  ClientWidth = 343
  ClientHeight = 156
  BorderStyle = bsDialog
  Caption = 'Valdane Canopy Reflections'
  Position = poScreenCenter
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 16
    Top = 8
    Width = 313
    Height = 17
    Alignment = taCenter
    AutoSize = False
    Caption = 'Label1'
  end
  object Button1: TButton
    Left = 16
    Top = 32
    Width = 313
    Height = 33
    Caption = 'Disable Valdane canopy reflections'
    TabOrder = 0
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 16
    Top = 72
    Width = 313
    Height = 33
    Caption = 'Enable Valdane canopy reflections'
    TabOrder = 1
    OnClick = Button2Click
  end
  object Button3: TButton
    Left = 120
    Top = 120
    Width = 113
    Height = 25
    Caption = 'Exit'
    TabOrder = 2
    OnClick = Button3Click
  end
end
